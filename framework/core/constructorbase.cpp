/*
 * Stores a record's type name and defines its virtual destructor.
 */
#include "constructorbase.h"

ConstructorBase::ConstructorBase(const QString &typeName) : m_typeName(typeName) { }

ConstructorBase::~ConstructorBase() = default;

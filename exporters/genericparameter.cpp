/*
 * Gives the members without a default constructor a defined start value.
 */
#include "genericparameter.h"

GenericParameter::GenericParameter(ParameterType type) : m_type(type), m_bitfield(false), m_size(0)
{
}

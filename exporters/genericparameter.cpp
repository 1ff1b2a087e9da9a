#include "genericparameter.h"

GenericParameter::GenericParameter() : m_bitfield(false), m_size(0) { }

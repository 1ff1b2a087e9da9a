/*
 * Numbers an edit on first request, counting up from 1.
 */
#include "typededit.h"

int TypedEdit::number()
{
    static int lastNumber = 0;
    if (m_number == 0)
        m_number = ++lastNumber;
    return m_number;
}

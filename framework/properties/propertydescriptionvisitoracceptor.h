/*
 * Gives descriptions a common visitor entry; the protected destructor prevents deleting them
 * through it.
 */
#pragma once

class PropertyDescriptionVisitor;

// Anything a PropertyDescriptionVisitor can visit.
class PropertyDescriptionVisitorAcceptor
{
public:
    virtual void accept(PropertyDescriptionVisitor *visitor) = 0;

protected:
    ~PropertyDescriptionVisitorAcceptor() = default;
};

#pragma once

class Observer;

// Base of an object whose changes are announced to observers through the
// change manager. An observable passes only its address: observers learn
// which object changed, never what changed. Until its first observer it never
// reaches the manager, neither when it changes nor when it is destroyed.
class Observable
{
public:
    Observable() = default;
    // A copy is a new object at a new address: it has no observers yet.
    Observable(const Observable &) { }
    Observable &operator=(const Observable &) { return *this; }
    virtual ~Observable();

    void addObserver(Observer *observer);
    void removeObserver(Observer *observer);
    void notifyObservers();

private:
    bool m_hasObservers = false;
};

#pragma once

class Observable;

// Base of an object that reacts to changes of the observables it was added
// to. Its destructor forgets every registration, so an observer may be
// destroyed at any moment, also from inside a hook.
class Observer
{
public:
    Observer() = default;
    Observer(const Observer &) = default;
    Observer &operator=(const Observer &) = default;
    virtual ~Observer();

    // The observable announced a change; read what is needed from it.
    virtual void observableChanged(Observable *observable);
    // The observable is being destroyed and its derived parts are gone: use
    // the pointer only to recognise which one it was.
    virtual void observableDestroyed(Observable *observable);

    // Skips this observer in every dispatch until the pending batch of
    // changes has been delivered; without queued changes it has no effect.
    void markDead();
};

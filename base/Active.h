#pragma once
// Which object of type T is the active one, for code that reaches it
// without being handed it (the layers' contexts: the production that is
// playing, or the one a test works on). An Active<T>::Scope makes an object
// the active one for its own lifetime and puts back the one before it when
// it ends, so scopes nest. The object must outlive its scope.
//
// The slot is one per process and not synchronised: productions are
// activated and used on the frame's thread only.
namespace base {

template <class T>
class Active {
public:
    // The active object, or nullptr when no scope is open.
    static T* get() { return slot(); }

    class Scope {
    public:
        explicit Scope(T& object) : previous_(slot()) { slot() = &object; }
        ~Scope() { slot() = previous_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        T* previous_;
    };

private:
    static T*& slot() {
        static T* active = nullptr;
        return active;
    }
};

} // namespace base

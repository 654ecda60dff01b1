// Linked into every program of the sanitizer build. The leak passes unwind
// whole stacks on every allocation (fast_unwind_on_malloc=0). That unwinder
// holds libgcc's lock of the frames registered at run time while libgcc
// allocates, and the allocation's own unwind takes the lock again: a
// program hangs once the GL driver's shader compiler has registered the
// frames of its code. Here those frames stay unregistered, so nothing
// unwinds through compiled shaders (they throw nothing) and the lock is
// never taken. The link exports both names, so the driver's call finds them
// before libgcc's.

extern "C" void __register_frame(void*) {}
extern "C" void __deregister_frame(void*) {}

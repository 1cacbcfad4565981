// The launcher's own global allocation operators. The run-time library's
// would throw std::bad_alloc, and with it bring the whole exception machinery
// into a program that uses no exceptions; these stop the process on
// exhaustion instead, as every other allocation of the launcher does.
// Linked into the launcher executable only.

#include "base/XCalloc.h"

#include <stdlib.h>

void* operator new(size_t size) {
    return XCalloc(1, size);
}

void* operator new[](size_t size) {
    return XCalloc(1, size);
}

void operator delete(void* block) noexcept {
    free(block);
}

void operator delete[](void* block) noexcept {
    free(block);
}

void operator delete(void* block, size_t) noexcept {
    free(block);
}

void operator delete[](void* block, size_t) noexcept {
    free(block);
}

#pragma once
// The test binary's own operator new: it can make the n-th allocation of the calling
// thread fail (std::bad_alloc, or null for the nothrow forms), so that a test can walk a
// triplet through every allocation it makes. Other threads are never failed.
namespace allocfail {

// Fails the n-th allocation of this thread from now on (counted from 1); 0 disarms.
void FailNth(long n);
// Whether the armed failure happened.
bool Fired();

}  // namespace allocfail

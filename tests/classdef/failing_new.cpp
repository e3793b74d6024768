// The test-only operator new of the front end's allocation tests, which can
// fail an allocation on request, in this test program too.
#include "tests/frontend/text/failing_new.cpp"

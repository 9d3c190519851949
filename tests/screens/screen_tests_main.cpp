// The screen tests: every test class of tests/screens/ in one executable (see RunTests).
#include "screens/screen_test_support.h"

int main(int argc, char** argv) { return screen_test::RunTests(argc, argv); }

/*
 * Registers one test with an empty body, which passes once run.
 */
#include <gtest/gtest.h>
TEST(CheckCommand, Placeholder) {}

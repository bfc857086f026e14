// Counts every operator new of the test program that links allocation_count.cpp, so a test can
// show that a stretch of code allocates nothing.
#pragma once

long allocationCount();

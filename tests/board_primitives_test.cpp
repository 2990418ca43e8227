// Defines one global integer, zero at program start, and no tests.
int x;

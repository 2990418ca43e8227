// Holds a single zero-initialised global integer and runs no tests.
int x;

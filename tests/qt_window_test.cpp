// Defines one global integer, which starts at zero before main runs.
int x;

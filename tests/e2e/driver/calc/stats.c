/*
 * Counts its arguments by class; atoi turns non-numbers into 0, so they count as "zero or huge".
 */
#include <stdio.h>
#include <stdlib.h>
#include "ops.h"

int main(int argc, char **argv)
{
    int counts[3] = {0, 0, 0};
    for (int i = 1; i < argc; i++)
        counts[classify(atoi(argv[i]))]++;
    for (int k = 0; k < 3; k++)
        printf("%s: %d\n", name_of(k), counts[k]);
    return 0;
}

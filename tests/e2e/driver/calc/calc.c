/*
 * Reads A OP B, applies OP's first character and prints the result with its class; bad arguments
 * exit with status 2.
 */
#include <stdio.h>
#include "ops.h"

int main(int argc, char **argv)
{
    int a, b;
    if (argc != 4 || !parse_number(argv[1], &a) || !parse_number(argv[3], &b)) {
        fprintf(stderr, "usage: calc A OP B\n");
        return 2;
    }
    int r = apply(argv[2][0], a, b);
    printf("%d (%s)\n", r, name_of(classify(r)));
    return 0;
}

/*
 * Evaluates each command-line argument as an expression, or each line of standard input when no
 * expressions are given, and prints a value or an error for each one. A first argument of -r
 * selects reverse-Polish. The exit status is 1 when any expression failed, 2 for a usage error,
 * else 0.
 */
#include <stdio.h>
#include <string.h>
#include "calc.h"

static int usage(const char *program)
{
    fprintf(stderr, "usage: %s [-r] [expression]\n", program);
    return 2;
}

int main(int argc, char **argv)
{
    int rpn = 0, failures = 0, i = 1;
    char line[256];
    long result;

    if (argc > 1 && strcmp(argv[1], "-r") == 0) {
        rpn = 1;
        i++;
    }
    /* Without -r, an argument such as "-x" or "-5" is taken as an option and rejected, while "-"
       alone is evaluated. */
    if (i < argc && argv[i][0] == '-' && argv[i][1] != '\0' && !rpn)
        return usage(argv[0]);
    if (i < argc) {
        for (; i < argc; i++) {
            int ok = rpn ? eval_rpn(argv[i], &result) : eval_infix(argv[i], &result);
            if (ok)
                printf("%ld\n", result);
            else {
                printf("error: %s\n", calc_error());
                failures++;
            }
        }
        return failures ? 1 : 0;
    }
    while (fgets(line, sizeof line, stdin) != NULL) {
        /* Comment lines starting with '#' and empty lines are skipped. */
        if (line[0] == '#' || line[0] == '\n')
            continue;
        if ((rpn ? eval_rpn(line, &result) : eval_infix(line, &result)) != 0)
            printf("%ld\n", result);
        else {
            printf("error: %s\n", calc_error());
            failures++;
        }
    }
    return failures ? 1 : 0;
}

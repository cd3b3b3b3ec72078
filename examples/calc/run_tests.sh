#!/bin/sh
# Runs the calculator on a few inputs; each run adds to the coverage results.
calc=${1:-./calc}
$calc "1 + 2 * 3" "(1 + 2) * 3" "2 ^ 3 ^ 2" "-4 % 3" "7 / 0" "1 +"
$calc -r "3 4 + 2 *" "1 2 3" "+" "5 0 %"
printf '# sums\n10 - 4 - 3\n\n(8\n2 ^ 70\n' | $calc
$calc -x
exit 0

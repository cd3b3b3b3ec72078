/* Declarations shared by the calc and stats programs and their helper sources. */
int apply(char op, int a, int b);
int classify(int v);
const char *name_of(int kind);
int parse_number(const char *text, int *value);

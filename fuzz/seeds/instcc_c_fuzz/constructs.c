/*
 * Seed input for the C instrumenter fuzzer: one preprocessed unit that packs many C99 and GNU
 * constructs into few lines, under a line marker naming m.c.
 */
# 1 "m.c"
typedef struct node { int v; struct node *next; } node;
enum colour { RED, GREEN = 4, BLUE };
static int (*handler)(int, char **);
extern int printf(const char *, ...) __attribute__((format(printf, 1, 2)));
int classify(int x, int y) {
  int r = 0;
  if (x > 0 && (y < 0 || !x)) r = 1; else if (x == y) r = 2;
  while (x-- > 0 || y) { if (y) y--; else break; }
  do { r += x ? 1 : 2; } while (r < 10 && x);
  for (int i = 0; i < 3; i++) continue;
  for (;;) { if (r) break; }
  /* Case ranges, fallthrough, statement expressions, designated initialisers, compound literals
     and computed goto all appear below. */
  switch (x) { case 1: r = 3; case 2 ... 5: r = 4; break; default: ; }
  r = ({ int t = r; t * 2; });
  static const int table[] = { [2] = 1, [0] = 3 };
  node n = (node){ .v = 1, .next = 0 };
  goto *(&&done);
done:
  return r + table[0] + n.v + sizeof(node) + _Alignof(int);
}
int main(int argc, char **argv) { return classify(argc, argc) == 1 ? handler(argc, argv) : 0; }

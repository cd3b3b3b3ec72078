/* A small program of a user's own that calls glibc's common macros, built
   at -O2 -D_FORTIFY_SOURCE=2: ctype's tolower, toupper and is... family,
   assert, FD_ZERO/FD_SET/FD_ISSET, htons and the fortified string
   functions. Its two runs (without and with an argument) take every path of
   its own code both ways. */
#include <arpa/inet.h>
#include <assert.h>
#include <ctype.h>
#include <stdio.h>
#include <string.h>
#include <sys/select.h>

static int classify(int c) {
  if (isdigit(c)) return 1;
  if (isalpha(c)) return 2;
  if (isspace(c)) return 3;
  return 0;
}

static void fold(char *s) {
  assert(s != NULL);
  for (; *s; s++) *s = (char)tolower((unsigned char)*s);
}

static void shout(char *s) {
  for (; *s; s++) *s = (char)toupper((unsigned char)*s);
}

static int watched(int fd, int add) {
  fd_set set;
  FD_ZERO(&set);
  if (add) FD_SET(fd, &set);
  return FD_ISSET(fd, &set) ? 1 : 0;
}

int main(int argc, char **argv) {
  char buffer[32];
  strcpy(buffer, argc > 1 ? argv[1] : "Hello World");
  memset(buffer + 24, 0, 8);
  fold(buffer);
  printf("%s\n", buffer);
  shout(buffer);
  printf("%s %d %d %d %d\n", buffer, classify('7'), classify('x'), classify(' '), classify('#'));
  printf("%u %d %d\n", (unsigned)htons(0x1234), watched(argc, 1), watched(argc, 0));
  assert(strlen(buffer) < sizeof buffer);
  return 0;
}

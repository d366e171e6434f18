// quarnel: the game program's entry point.
#include <cstdio>

int main() {
  std::fprintf(stderr, "quarnel: the engine has nothing to run yet\n");
  return 0;
}

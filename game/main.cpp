#include <cstdio>

int main() {
    std::puts("quillbarrowdance: the game program is not there yet.");
    return 0;
}

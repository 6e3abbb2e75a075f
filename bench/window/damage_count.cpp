// Counts how often a program draws into its window:
//   bench_damage_count WINDOW MILLISECONDS
// prints the number of separate draws into the X window WINDOW (an id, decimal or 0x-hex)
// during MILLISECONDS. Exits 1 when there is no display or the X server has no XDamage.
#include <cstdio>
#include <cstdlib>

#include "bench/window/XWindowProbe.h"

using corvane::bench::XWindowProbe;

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WINDOW MILLISECONDS\n", argv[0]);
        return 2;
    }
    char* end = nullptr;
    const unsigned long window = std::strtoul(argv[1], &end, 0);
    if (end == argv[1] || *end != '\0' || window == 0) {
        std::fprintf(stderr, "bench_damage_count: %s is not a window id\n", argv[1]);
        return 2;
    }
    XWindowProbe probe;
    if (!probe.Connected()) {
        std::fprintf(stderr, "bench_damage_count: cannot open the display\n");
        return 1;
    }
    if (!probe.WatchDamage(window)) {
        std::fprintf(stderr, "bench_damage_count: the X server has no XDamage extension\n");
        return 1;
    }
    std::printf("%d\n", probe.CountDamage(std::atoi(argv[2])));
    return 0;
}

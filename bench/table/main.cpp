// The benchmark table: every figure measured in this run, ours beside the bare-SDL floor where
// there is one, interleaved, medians of several rounds. Prints the table in Markdown.

#include <SDL.h>

#include <cstdio>
#include <exception>
#include <vector>

#include "table/figures.h"
#include "table/process_figures.h"

int main() {
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    std::vector<bench::Row> rows;
    try {
        for (auto* part :
             {bench::frameRows, bench::allocationRows, bench::updateRows, bench::sceneRows,
              bench::startUpRows, bench::playThroughRows, bench::memoryRows}) {
            for (bench::Row& row : part()) {
                std::fprintf(stderr, "measured: %s\n", row.figure.c_str());
                rows.push_back(std::move(row));
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench: %s\n", error.what());
        return 1;
    }
    std::fputs(bench::markdown(rows).c_str(), stdout);
    SDL_Quit();
    return 0;
}

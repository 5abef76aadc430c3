// A bare SDL2 program for comparing start-up times: opens an 800 x 947 window, fills it with
// DARKBLUE and waits for the close control.
#include <SDL.h>

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Glyphgrid", SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, 800, 947, 0);
    SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
    if (surface == nullptr) {
        SDL_Quit();
        return 1;
    }
    bool isOpen = true;
    while (isOpen) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 82, 172));
        SDL_UpdateWindowSurface(window);
        SDL_Event event;
        if (SDL_WaitEvent(&event) != 0 && event.type == SDL_QUIT) {
            isOpen = false;
        }
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

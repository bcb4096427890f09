// The floor of the client's start-up: a bare SDL2 program that opens the same
// off-screen target, draws one picture with a font label and ends. The process
// start-up benchmark runs it beside the client.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

int main(int argc, char** argv) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    if (!r) return 1;
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    if (argc > 1) {
        if (SDL_Surface* img = IMG_Load(argv[1])) {
            SDL_Texture* t = SDL_CreateTextureFromSurface(r, img);
            SDL_RenderCopy(r, t, nullptr, nullptr);
            SDL_DestroyTexture(t);
            SDL_FreeSurface(img);
        }
    }
    if (argc > 2) {
        if (TTF_Font* f = TTF_OpenFont(argv[2], 24)) {
            SDL_Surface* s = TTF_RenderUTF8_Blended(f, "LOGIN", SDL_Color{255, 255, 255, 255});
            if (s) {
                SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
                SDL_Rect d{600, 340, s->w, s->h};
                SDL_RenderCopy(r, t, nullptr, &d);
                SDL_DestroyTexture(t);
                SDL_FreeSurface(s);
            }
            TTF_CloseFont(f);
        }
    }
    SDL_RenderPresent(r);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return 0;
}

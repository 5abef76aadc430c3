// The part of raylib 5.5's C API that the game calls, with raylib's names, types and values.
#ifndef GLYPHGRID_RAYLIB_H
#define GLYPHGRID_RAYLIB_H

#ifndef __cplusplus
#include <stdbool.h>
#endif

typedef struct Vector2 {
    float x;
    float y;
} Vector2;

typedef struct Rectangle {
    float x;
    float y;
    float width;
    float height;
} Rectangle;

typedef struct Color {
    unsigned char r;
    unsigned char g;
    unsigned char b;
    unsigned char a;
} Color;

#ifdef __cplusplus
#define GLYPHGRID_COLOR(r, g, b, a) (Color{r, g, b, a})
#else
#define GLYPHGRID_COLOR(r, g, b, a) ((Color){r, g, b, a})
#endif

#define LIGHTGRAY GLYPHGRID_COLOR(200, 200, 200, 255)
#define GREEN GLYPHGRID_COLOR(0, 228, 48, 255)
#define DARKBLUE GLYPHGRID_COLOR(0, 82, 172, 255)
#define WHITE GLYPHGRID_COLOR(255, 255, 255, 255)
#define BLACK GLYPHGRID_COLOR(0, 0, 0, 255)
#define YELLOW GLYPHGRID_COLOR(253, 249, 0, 255)

typedef enum {
    MOUSE_BUTTON_LEFT = 0,
    MOUSE_BUTTON_RIGHT = 1,
    MOUSE_BUTTON_MIDDLE = 2,
} MouseButton;

// The keys that the game and the platform read, with raylib's values.
typedef enum {
    KEY_NULL = 0,
    KEY_N = 78,
    KEY_ESCAPE = 256,
    KEY_ENTER = 257,
    KEY_BACKSPACE = 259,
    KEY_RIGHT = 262,
    KEY_LEFT = 263,
    KEY_DOWN = 264,
    KEY_UP = 265,
    KEY_F1 = 290,
    KEY_KP_ENTER = 335,
    KEY_LEFT_CONTROL = 341,
    KEY_RIGHT_CONTROL = 345,
} KeyboardKey;

#ifdef __cplusplus
extern "C" {
#endif

// ---- Window -------------------------------------------------------------------------------

void InitWindow(int width, int height, const char* title);  // Opens the window, sizes in pixels
bool IsWindowReady(void);                                    // True once the window is open
void CloseWindow(void);                                      // Closes the window
bool WindowShouldClose(void);        // True after the close control or Escape, or with no window
void SetTargetFPS(int fps);          // Caps the frame rate; 0 means no cap
int GetMonitorWidth(int monitor);    // Width of a monitor in pixels; 0 when it is not known
int GetMonitorHeight(int monitor);   // Height of a monitor in pixels; 0 when it is not known

// ---- Drawing ------------------------------------------------------------------------------

void BeginDrawing(void);                    // Starts a frame
void EndDrawing(void);                      // Shows the frame, waits for the frame rate, reads input
void ClearBackground(Color color);          // Fills the whole frame
void DrawRectangle(int posX, int posY, int width, int height, Color color);       // Filled
void DrawRectangleLines(int posX, int posY, int width, int height, Color color);  // Border only
void DrawLine(int startPosX, int startPosY, int endPosX, int endPosY, Color color);  // Both ends
void DrawText(const char* text, int posX, int posY, int fontSize, Color color);  // Top-left at pos
int MeasureText(const char* text, int fontSize);  // Width in pixels that DrawText covers

// ---- Input --------------------------------------------------------------------------------

bool IsMouseButtonPressed(int button);   // Went down in this frame
bool IsMouseButtonReleased(int button);  // Went up in this frame
bool IsMouseButtonDown(int button);      // Held in this frame
Vector2 GetMousePosition(void);          // Pointer position in window pixels
int GetCharPressed(void);                // Next typed character as a code point; 0 when none
bool IsKeyPressed(int key);              // Went down in this frame
bool IsKeyPressedRepeat(int key);        // Held, and repeated by the system in this frame
bool IsKeyDown(int key);                 // Held in this frame
bool IsKeyReleased(int key);             // Went up in this frame

// ---- Collision ----------------------------------------------------------------------------

// True when the distance from `center` to the segment p1-p2 is at most `radius`.
bool CheckCollisionCircleLine(Vector2 center, float radius, Vector2 p1, Vector2 p2);

#ifdef __cplusplus
}
#endif

#endif

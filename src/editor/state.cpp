// The editor's shared state, each global with its initial value.
#include "state.h"

unsigned char g_grid[GRID_CELLS];
int g_changes = 0;
EditHistory g_history;
unsigned long g_savedPosition = 0;

std::string g_levelList[LEVEL_SLOTS];
int g_noLevels = 0;
int g_currentLevel = 0;
int g_listChanges = 0;

int g_X = 5;
int g_Y = 5;
int g_currentColorCode = 'w';
int g_tool = TOOL_PENCIL;
ShapeInProgress g_shape = {0, SHAPE_RECTANGLE, 0, 0, 0, 0, 'e', 0};
unsigned char g_copiedGrid[GRID_CELLS];
int g_gridCopied = 0;
Region g_copiedRegion;
int g_regionCopied = 0;
SelectionState g_selection = {0, {0, 0, 0, 0}, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
FloatingPaste g_floating = {0, 0, 0, 0};
int g_gridLines = 0;

int g_heldDirection = DIR_NONE;
int g_repeatLocked = 0;
int g_pressingA = 0;
int g_pressingB = 0;
Uint32 g_repeatDelay = 100;
int g_mouseStroke = 0;
int g_mouseX = 0;
int g_mouseY = 0;

int g_quit = 0;
volatile sig_atomic_t g_stopSignal = 0;
int g_stopSignalTaken = 0;
int g_resourcesReleased = 0;
SDL_Surface* screen = NULL;
int g_scale = 1;
int g_statusBar = 0;
int g_windowSystem = 0;
TTF_Font* font10 = NULL;
SDL_Joystick* joystick = NULL;

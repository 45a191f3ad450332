// The process-wide flags every subsystem shares.
#pragma once

extern bool fullscreen;  // run full-screen; initially set
extern bool active;      // window not minimised; initially set
extern int useEnglish;   // 1: English texts, 0: Slovak; initially 1
extern bool sceneError;  // the scene could not be built; initially clear
extern bool focused;     // the window has the keyboard focus; initially set

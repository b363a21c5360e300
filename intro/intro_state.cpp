/*
 * Holds the intro's one shared state and resets it by assigning a freshly initialised value.
 */
#include "intro/intro_state.h"

IntroState intro;

void intro_reset() {
    intro = IntroState{};
}

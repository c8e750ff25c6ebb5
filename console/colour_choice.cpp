// The colour choice, kept until the back end starts and reads it.
#include "console/colour_choice.h"

namespace console {

namespace {

ColourChoice choice = ColourChoice::automatic;

}  // namespace

void choose_colours(ColourChoice chosen) {
    choice = chosen;
}

ColourChoice chosen_colours() {
    return choice;
}

}  // namespace console

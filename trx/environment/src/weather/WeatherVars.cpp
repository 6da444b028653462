/*
 * Defines the snow effect's camera offsets: 400 along the view, 100 up.
 */
#include "environment/weather/WeatherVars.h"

BLConsoleVar snowoffs("snowoffs", 400.0f, 0, nullptr);
BLConsoleVar snowzoffs("snowzoffs", 100.0f, 0, nullptr);

// Values the measuring dialogs offer again at their next use: the prism
// search window of a robotic instrument, the joystick speed of the remote
// control, the height of the laser distance meter, the font and choice list
// of the prism-height dialogs, and the instrument's standard deviation with
// which a new survey file starts.
#pragma once

#include "settings/XLogicalFont.h"

#include <cstdint>
#include <string>

// Horizontal and vertical openings in grades; missing ones keep the caller's values.
void ReadKeyPlageRechercheAppareil(std::int32_t& horizontal, std::int32_t& vertical);
void WriteKeyPlageRechercheAppareil(std::int32_t horizontal, std::int32_t vertical);
// The same with the zenith angle of the window's centre (100 when missing).
void ReadKeyPlageRecherche(std::int32_t& horizontal, std::int32_t& vertical, std::int32_t& centre);
void WriteKeyPlageRecherche(std::int32_t horizontal, std::int32_t vertical, std::int32_t centre);

// Percent, 1 to 100; anything else (or nothing) gives 70.
std::uint16_t ReadKeyJoystickTrimbleDialog(std::uint16_t& speed);
void WriteKeyJoystickTrimbleDialog(std::uint16_t speed);

// Metres above the point; 1.0 when missing, 0 or less.
void ReadKeyDisto(double& height);
void WriteKeyDisto(double height);

// The font of the prism-height buttons (Arial black, 38 pixels when missing)
// and the heights offered, separated by "|".
void ReadKeyHpFont(XLogicalFont& font, std::string& choices);
void WriteKeyHpFont(const XLogicalFont& font, const std::string& choices);

// Standard deviation of the instrument; 1.5 when missing, 0 or less.
void ReadKeyEcartTypeApp(double& deviation);
void WriteKeyEcartTypeApp(double deviation);

// The choice of a mount point in a caster's source table, for the windows
// that let the user pick one.
#pragma once

#include <string>
#include <vector>

class QWidget;

// Offers the stream rows of the source table (its lines as the caster sent
// them); true on OK, with the chosen row's mount point in mount.
bool ChooseMountPoint(const std::vector<std::string>& table, std::string& mount, QWidget* parent);

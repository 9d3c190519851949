// Files dropped on a screen from a file manager: the local paths a drag carries.
#pragma once

#include <string>
#include <vector>

class QMimeData;

// The local files of a drag, as paths on disk, in the order they were dragged.
std::vector<std::string> DroppedFilePaths(const QMimeData* data);

// Whether a drag carries at least one file the game receives (a party file or a container): only
// such a drag is accepted, so that any other shows the "no drop" pointer.
bool CarriesReceivableFile(const QMimeData* data);

#pragma once

class FileListing;
class Services;

namespace OverwriteConfirmation {

// Names the frames the listing holds, asks whether they may go, and deletes them on
// consent: every BMP file of the listing's folder whose name begins with its prefix.
// The listing is refreshed afterwards; files still listed mean the user refused or a
// deletion failed (the user has then been told which file and why).
void ConfirmDeleteSequence(FileListing &listing, Services &services);

}

#pragma once

class FileListing;
class Services;

namespace OverwriteConfirmation {

// Names the files the listing holds, asks whether they may go, and deletes them on
// consent: whatever the listing matches in its folder when the answer comes, the frames
// or the video of its prefix in its output's format.
// The listing is refreshed afterwards; files still listed mean the user refused or a
// deletion failed (the user has then been told which file and why).
void deleteIfConfirmed(FileListing &listing, Services &services);

}

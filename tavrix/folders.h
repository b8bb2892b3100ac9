// The folders the output files are written into: each is locked from the
// run's first file there until the run's end, so that two runs never mix
// their files, and its descriptor syncs the new names at the end.
//
// Calling sequence: folder_lock for each file before its temporary is
// made (it waits while another run holds the folder); folder_mark once a
// file there has a new name; folder_sync_marked after the last rename;
// folder_release_all on every way out. A run never takes the lock of a
// folder twice, whatever name the folder is given.
//
// On taking a lock, folder_lock removes every temporary (TEMP_PREFIX) in
// the folder unless told to leave them (a dry run changes nothing): they
// are what runs killed there left, as no run still going can own one. A file system without locks (ENOLCK, EOPNOTSUPP) is written
// unlocked, and then its temporaries are left alone.
#pragma once

// The most folders a run writes into: one per name of the pool.
constexpr int FOLDER_MAX = 160;

// Locks the folder of path (".": a bare name) unless the run holds it
// already, removing dead runs' temporaries there when tidy; returns its
// index, or -1 with errno set when it cannot be opened or locked. Must
// not be given more than FOLDER_MAX folders.
int folder_lock(const char* path, bool tidy);
// Notes that a name in folder index changed, so that it is synced.
void folder_mark(int index);
// Syncs every marked folder (a file system that cannot sync a folder,
// EINVAL, is taken as done); returns -1, or the index of the first folder
// that failed, with errno set.
int folder_sync_marked();
// The name of folder index, as the run first gave it.
const char* folder_name(int index);
// Unlocks and forgets every folder.
void folder_release_all();

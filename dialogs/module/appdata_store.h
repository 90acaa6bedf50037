// The session store shared with the other modules of the CATIA session
// through CATIA application data.
//
// Areas, each named by 8 characters:
//   "MODULEID"  8 characters: the module that claimed the store last (this
//               module's name is option "module-name"; a customer exit may
//               write "CUSTOLIB")
//   "STORDLEN"  4 bytes: the image length, an integer in this machine's
//               byte order
//   "EDMSTORA"  the store image (storage.h), "STORDLEN" bytes
//
// Each routine takes the error code (out): 0, or the code of the CATIA call
// that failed (already shown with gueror), or 20974 when the image cannot be
// read. The store is never lost: whatever fails, the module keeps the store
// it had, or gets the other module's whole.
#pragma once

// Claims the store. No "MODULEID" yet: this module's name is written, no
// reload. Another name there, "CUSTOLIB", or a "MODULEID" too short to read
// beside a "STORDLEN": this module's name replaces it
// and the store is reloaded (storgt); should a CATIA call fail before the
// image is read, the other name is put back so that the next claim reloads.
// This module's name: nothing happens.
int stlock(int *error);
// Replaces the store by the image in application data and takes option
// "wpmodus" over from the store's ROOT. No "STORDLEN": the own store stays,
// error 0. A length of 0 or below, or other than what "EDMSTORA" holds
// (a longer image was rewritten without its length), or no "EDMSTORA": 20974, the own store stays
// (the length is outside input, so it is checked before anything is allocated). A malformed image:
// the store layer keeps the old store and reports it; error 0.
int storgt(int *error);
// Writes the store's image into "STORDLEN" and "EDMSTORA" (an empty store
// writes nothing). "MODULEID" is not touched. When the image cannot be
// written after its length was, the length is removed again, so that no
// reader takes a new length beside an old image.
int storwr(int *error);

// INI files read and written with the platform's own parser (C stdio, no profile functions):
// sections, key lines and comment lines, names matched without regard to case over their
// first 50 characters. Results are 1 (TRUE) or 0 (FALSE); texts are 8-bit, zero-terminated.
//
// File rules: lines are read up to 1,023 characters (a longer line reads as several), the
// line end "\r\n" or "\n" is dropped and blanks and tabs are trimmed. "[name]" (more than two
// characters) opens a section; in a section a line beginning with ";", "//", "--" or "#" is a
// comment and "key = value" a key line. The first matching section and key win. A written key
// line is the key as given, " = ", the value and "\r\n".
//
// Writers change a file only when it exists; the new content is written beside it and then
// renamed over it, so a failed write leaves the old file whole. A section, key or value that
// holds a CR or LF is refused.
#pragma once

#include <cstdint>
#include <cstdio>

int GetRegKeyString(const char* path, const char* section, const char* key, const char* def,
                    char* out, uint32_t size);
int GetRegKeyString2(std::FILE* file, const char* section, const char* key, const char* def,
                     char* out, uint32_t size);
int GetRegKeyInt(const char* path, const char* section, const char* key, int32_t def, int32_t* out);
int GetRegKeyInt2(std::FILE* file, const char* section, const char* key, int32_t def, int32_t* out);
int SetRegKeyString(const char* path, const char* section, const char* key, const char* value);
int SetRegKeyInt(const char* path, const char* section, const char* key, int32_t value);
int DeleteRegKey(const char* path, const char* section, const char* key);
// Replaces the body of a section from offset bytes after its header line up to the next
// section: content (cut to 2,000 characters), the first line of the old body whose key is
// key (when there is one), "\r\n", then the rest of the file.
int SetRegKeySection(const char* path, const char* section, const char* content, uint32_t offset,
                     const char* key);
// Reads the values "Entry0" .. "Entry<n-1>" (n the section's "EntryNum", at most *count) into
// the areas of table, one after the other; *count becomes the number read.
int GetRegKeyStringTable(const char* path, const char* section, const char* def, char** table,
                         uint32_t* count, uint32_t size);

void Trim(char* text);
void StrUpper(char* text);
void StrLower(char* text);
int IsValidTime(uint16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute,
                uint8_t second);

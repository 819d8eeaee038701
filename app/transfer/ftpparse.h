#pragma once

//! One line of an FTP folder listing, parsed in place: `name` and `id` point into the line.
struct ftpparse_file {
    char* name = nullptr;
    int nameLength = 0;
    int mayBeFolder = 0;
    int mayBeFile = 0;
    int sizeType = 0; //!< 0 no size, 1 `size` is a byte count
    long size = 0;
    int timeType = 0; //!< 0 none, 1 exact, 2 to the minute, 3 to the day
    long time = 0;    //!< seconds since 1970-01-01 UTC (the server's wall clock taken as UTC)
    int idType = 0;
    char* id = nullptr;
    int idLength = 0;
};

//! Parses one listing line in the EPLF, Unix, VMS/MultiNet or MS-DOS form; 1 when it describes
//! an entry. `now` is the present time in seconds since 1970, from which the year of a Unix
//! line that shows a time instead of a year is guessed (afresh for every call). Size and date
//! fields that hold anything but digits, numbers too large for a long and dates or times out of
//! range (a day past 31, a year past 9999, an hour past 23) make the line no entry.
int ftpparse(ftpparse_file* out, char* line, int length, long now);
//! The same, with the present time read from the clock.
int ftpparse(ftpparse_file* out, char* line, int length);

#pragma once

//! Makes the S3, FTP and OSS account kinds known to the application core (the factory behind
//! reading and copying accounts) and to the playlist (the signed links of S3 and OSS items).
//! Called by the transfer windows' construction, which comes before the preferences are read;
//! calling it again changes nothing.
void InstallTransferAccountKinds();

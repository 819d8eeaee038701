#pragma once

#include <string>

//! The secure key store: on a Linux desktop the Secret Service of the session bus
//! (securekeystore.cpp). The read gives the text stored under `key`, or an empty text when there
//! is none or no Secret Service answers; the write stores `value` under `key` and returns 1 when
//! it was stored; the removal deletes the entry (true also when there was none). A call that
//! cannot reach the store logs why, once a run.
std::string secureKeyStoreRead(std::string& key);
int secureKeyStoreWrite(std::string& key, std::string& value);
bool secureKeyStoreRemove(std::string& key);

//! Lets the application core keep typed passwords and keys in the key store (the core's
//! `secureStore...` hooks).
void InstallSecureKeyStoreHooks();

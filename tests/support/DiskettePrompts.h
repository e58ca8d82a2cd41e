#pragma once

#include <QString>

class DisketteDrive;
class ScriptedHost;

// What the diskette engines ask, as a ScriptedHost logs it, and the user who
// answers by inserting the diskette asked for.
namespace diskettes {

// The log entry of the prompt for diskette `number` in drive A:.
QString prompt(int number);

// The user inserts into `drive` the diskette each prompt asks for.
void insertWhatIsAsked(ScriptedHost& host, DisketteDrive& drive);

} // namespace diskettes

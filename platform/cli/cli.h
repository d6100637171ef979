// platform/cli/cli.h -- what a command-line program on this backend may say
// about its message boxes, which are lines on stderr.
//
// korvite names the verb it runs, so that the engine's fatal messages read as
// the verb's own errors do; a program that says nothing gets "CAPTION: TEXT".
#pragma once

// Boxes show as "LEAD: TEXT" from now on, or "CAPTION: TEXT" again for null.
// lead must stay valid while it is in use.
void cli_message_lead(const char* lead);

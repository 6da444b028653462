// The scripts' seams that the editor toolkit answers: their dialogs
// (ScriptDialogToolkit) and their mouse (ScriptInputSource). Installed
// while the toolkit runs.
#pragma once

void InstallToolkitScriptSeams();
void RemoveToolkitScriptSeams();

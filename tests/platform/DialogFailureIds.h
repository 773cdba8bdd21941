// Resource IDs of the dialog that the failure test runs, shared by its
// resource script and its code.
#pragma once

#define IDD_FAILING 100
#define IDC_FAILING_BUTTON 1001

// Resource and control ids of the configurator's dialogs.
#pragma once

enum : int {
    IDD_ABOUTBOX = 100,
    IDS_ABOUTBOX = 101,
    IDD_QIV1WIRE_DIALOG = 102,
    IDR_MAINFRAME = 128,
    IDD_PASSWORD = 130,

    IDC_SAVE_DEVICE = 3,
    IDC_REFRESH = 1000,
    IDC_ONEWIRE_DEVICE = 1002,
    IDC_ROM_ID = 1003,
    IDC_SERIAL_NUMBER = 1004,
    IDC_DEVICE_TYPE = 1005,
    IDC_MFG_DATE = 1006,
    IDC_RECORD_VERSION = 1007,
    IDC_MAINT_DATE = 1008,
    IDC_FUTURE0 = 1009,
    IDC_DEVICE_TAB = 1010,
    IDC_FUTURE1 = 1011,
    IDC_FUTURE2 = 1012,
    IDC_CRC = 1042,
    IDC_INTERFACE = 1043,
    IDC_MODULE = 1045,
    IDC_PASSWORD_EDIT = 1047,
    IDC_MFG_PICKER = 1049,
    IDC_MAINT_PICKER = 1060,
    IDC_SERIAL_SPIN = 1061,

    // System menu commands.
    IDM_ABOUTBOX = 16,
    IDM_SAVE = 32,
    IDM_PASSWORD = 64,
    IDM_OPEN = 128,
};

// "Byte26" .. "Byte38": record bytes 26..38 in this order.
inline constexpr int BYTE_EDIT_IDS[13] = {1013, 1014, 1016, 1017, 1018, 1019, 1023,
                                          1024, 1025, 1029, 1030, 1031, 1032};
// "Par1" .. "Par12" and their edits, paired in this order.
inline constexpr int PARAM_LABEL_IDS[12] = {1041, 1022, 1026, 1027, 1028, 1034,
                                            1035, 1036, 1037, 1038, 1039, 1040};
inline constexpr int PARAM_EDIT_IDS[12] = {1021, 1047, 1048, 1050, 1051, 1052,
                                           1053, 1054, 1055, 1056, 1057, 1058};

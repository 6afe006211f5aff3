/*
 * Defines the one shared record of the signed-in player, initially not ready.
 */
#include "platform/user_login_info.h"

UserLoginInfo userLoginInfo_val;

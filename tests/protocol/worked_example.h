#pragma once

// The protocol's worked example: ev_CfgDHCPIPInd (42974) with one BOOL of value 1, as its
// text goes on the wire after the prefix (followed there by one zero byte).
inline constexpr const char* kWorkedExampleText =
    "<Root Version=\"1.0\">\n"
    "    <MSG_BODY EventID=\"42974\" EventName=\"ev_CfgDHCPIPInd\" EventHash=\"758096305\">\n"
    "        <BOOL Prefix=\"atom\" Value=\"1\" />\n"
    "    </MSG_BODY>\n"
    "</Root>\n";

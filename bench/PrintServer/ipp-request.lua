-- wrk script: POSTs the IPP request in the file $IPP_REQUEST to the URL's path. With $CONNECTION_CLOSE set to 1
-- every request asks for "Connection: close", and wrk opens a new connection for the next one.
local file = assert(io.open(os.getenv("IPP_REQUEST"), "rb"))
wrk.method = "POST"
wrk.body = file:read("*a")
file:close()
wrk.headers["Content-Type"] = "application/ipp"
if os.getenv("CONNECTION_CLOSE") == "1" then
  wrk.headers["Connection"] = "close"
end

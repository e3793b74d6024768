% try/catch with and without an error variable, rethrow, error identifiers and cleanup.
function ok = error_handling(filename)
ok = false;
fid = -1;
try
    fid = fopen(filename, 'r');
    if fid < 0
        error('demo:io:open', 'Cannot open ''%s''.', filename);
    end
    line = fgetl(fid);
    value = str2double(line);
    if isnan(value)
        error('demo:parse', 'Not a number: %s', line);
    end
    ok = true;
catch err
    switch err.identifier
        case 'demo:io:open'
            warning('demo:missing', '%s', err.message);
        case {'demo:parse', 'demo:badSubscript'}
            fprintf(2, 'Parse problem: %s\n', err.message);
        otherwise
            if fid >= 0
                fclose(fid);
            end
            rethrow(err);
    end
end
if fid >= 0
    fclose(fid);
end

try
    x = [1 2 3];
    y = x(5);
catch
    y = NaN;
    disp(lasterr);
end

try, z = 1 / 0; catch e, z = 0; disp(e.message); end

try
    undefined_function_here(1);
catch ME
    fprintf('%s\n', getReport(ME));
end
disp(y);
end

function result = try_catch_forms(path)
% Error handling as public code writes it.
result = [];
try
    fid = fopen(path, 'r');
    if fid < 0
        error('demo:openFailed', 'Cannot open %s', path);
    end
    cleaner = onCleanup(@() fclose(fid));
    result = fread(fid, Inf, 'uint8=>char')';
catch ME
    switch ME.identifier
        case 'demo:openFailed'
            warning('demo:missing', 'Missing file: %s', path);
        case {'demo:nomem', 'demo:tooBig'}
            rethrow(ME);
        otherwise
            fprintf(2, 'Unexpected: %s\n', ME.message);
            for k = 1:numel(ME.stack)
                fprintf(2, '  at %s line %d\n', ME.stack(k).name, ME.stack(k).line);
            end
    end
end
try
    x = str2double(result);
catch
    x = NaN;
end
try, y = x * 2; catch err, y = 0; disp(err.message); end
try
    assert(~isnan(x), 'demo:nan', 'x is not a number');
catch err
    newErr = MException('demo:wrapped', 'Wrapped: %s', err.message);
    newErr = addCause(newErr, err);
    disp(getReport(newErr));
end
if isempty(result)
    err = lasterr;
    disp(err);
end
result = {result, x, y};
end

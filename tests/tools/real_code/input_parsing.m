function opts = input_parsing(varargin)
% Name-value options through inputParser.
p = inputParser;
p.FunctionName = 'input_parsing';
p.KeepUnmatched = true;
addRequired(p, 'data', @isnumeric);
addOptional(p, 'scale', 1, @(x) isscalar(x) && x > 0);
addParameter(p, 'Mode', 'fast', @(s) any(validatestring(s, {'fast', 'slow'})));
p.addParameter('Verbose', false, @islogical);
parse(p, varargin{:});
opts = p.Results;
if ~isempty(fieldnames(p.Unmatched))
    warning('demo:unmatched', 'Ignoring %d options', numel(fieldnames(p.Unmatched)));
end
validateattributes(opts.data, {'numeric'}, {'nonempty', 'finite'});
if opts.Verbose
    disp(opts);
end
end
